import type { ComponentFixture } from '@angular/core/testing';

async function settle(fixture: ComponentFixture<unknown>): Promise<void> {
  fixture.detectChanges();
  await fixture.whenStable();
  fixture.detectChanges();
}

/**
 * As the organiser does it: opens the match settings from their summary, unticks "Play with Multiple
 * Encounters" and saves the dialog.
 */
export async function untickMultipleEncounters(fixture: ComponentFixture<unknown>, summary: Element): Promise<void> {
  (summary as HTMLElement).click();
  await settle(fixture);
  const dialog = document.querySelector('app-match-settings-dialog');
  if (!dialog) throw new Error('The match settings dialog did not open');
  const checkbox = dialog.querySelector<HTMLInputElement>('pel-checkbox input[type="checkbox"]')!;
  if (!checkbox.checked) throw new Error('"Play with Multiple Encounters" was not ticked');
  checkbox.click();
  await settle(fixture);
  if (dialog.querySelector('app-encounter-list')) throw new Error('The encounter list is still shown');
  dialog.querySelector<HTMLButtonElement>('pel-button.save button')!.click();
  await settle(fixture);
}
