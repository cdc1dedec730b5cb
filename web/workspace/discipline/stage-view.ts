import type { Stage } from '../../store/records/entities';

export type DisciplineView = 'main' | 'edit-groups' | 'create-elimination' | 'create-poules';

/** The view a stage can show: groups are edited only during group creation. */
export function getViewFromStage(stage: Pick<Stage, 'state'>, requested?: string): DisciplineView {
  if (stage.state === 'group-creation') return 'edit-groups';
  if (requested === 'edit-groups') return 'main';
  if (requested) return requested as DisciplineView;
  if (stage.state === 'running' || stage.state === 'ready') return 'main';
  return 'edit-groups';
}
