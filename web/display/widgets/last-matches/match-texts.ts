import { Pipe, type PipeTransform } from '@angular/core';

/** What the name of a participant needs: its name parts, as an exported entry holds them. */
export interface NamedParticipant {
  name: readonly string[];
}

const SIDE_SEPARATOR = ' / ';

/** Every participant's name parts joined by " / ", the participants likewise; nothing gives an empty text. */
export function participantName(participants: readonly NamedParticipant[] | null | undefined): string {
  return (participants ?? []).map((participant) => participant.name.join(SIDE_SEPARATOR)).join(SIDE_SEPARATOR);
}

/** The points with the separator between, a blank on each side; an empty separator leaves one blank. */
export function matchResult(points: readonly number[] | null | undefined, separator = ':'): string {
  if (!points) return '';
  return points.join(separator === '' ? ' ' : ` ${separator} `);
}

@Pipe({ name: 'participantName' })
export class ParticipantNamePipe implements PipeTransform {
  transform(participants: readonly NamedParticipant[] | null | undefined): string {
    return participantName(participants);
  }
}

@Pipe({ name: 'result' })
export class ResultPipe implements PipeTransform {
  transform(points: readonly number[] | null | undefined, separator = ':'): string {
    return matchResult(points, separator);
  }
}
