import type { HeaderNavItem } from '../../kit/widgets/header.component';

/** The tabs of the account area; organisations only where the edition names some. */
export function accountNavItems({ hasOrganizations }: { hasOrganizations: boolean }): HeaderNavItem[] {
  return [
    { label: 'ACCOUNT-NAV-ACCOUNT_INFO', link: '/account/info' },
    { label: 'ACCOUNT-NAV-RESULTS_PAGE', link: '/account/results-page' },
    { label: 'ACCOUNT-NAV-PREFERENCES', link: '/account/preferences' },
    { label: 'ACCOUNT-NAV-ORGANIZATIONS', link: '/account/organizations', hidden: !hasOrganizations },
    { label: 'ACCOUNT-NAV-API', link: '/account/api' },
  ];
}
